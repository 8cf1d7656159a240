#pragma once
// A small list template: the titles, the sentence, the list's number and the
// issuer in the title band, one text per line of the dataset FR_DBF.
namespace archtest {

inline constexpr const char* kListTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="1" ReportOptions.Name="Lista">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <Variables/>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="80" Left="0" Top="20" Width="718.11">
      <TfrxMemoView Name="N1" Left="0" Top="0" Width="700" Height="16" Font.Name="Arial" Font.Height="-11" Text="[naslov_obrasca1]"/>
      <TfrxMemoView Name="N2" Left="0" Top="16" Width="700" Height="16" Font.Name="Arial" Font.Height="-11" Text="[naslov_obrasca2]"/>
      <TfrxMemoView Name="B" Left="0" Top="32" Width="700" Height="16" Font.Name="Arial" Font.Height="-11" Text="Broj [BRJ0] izdaje [cNAZ1_]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="18" Left="0" Top="120" Width="718.11" DataSet="FR_DBF" DataSetName="FR_DBF" RowCount="0">
      <TfrxMemoView Name="L" Left="0" Top="0" Width="700" Height="16" Font.Name="Arial" Font.Height="-11" Text="red [FR_DBF.&#34;ROBS_&#34;] [FR_DBF.&#34;CENA_VPR_&#34;] [FR_DBF.&#34;VRED_NAB_&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

}  // namespace archtest
